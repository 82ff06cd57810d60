#pragma once

namespace tessaly::communication {

// Registers the appointments, the support e-mail and the support ticket windows with the action table.
void RegisterSupportWindows();

}  // namespace tessaly::communication
