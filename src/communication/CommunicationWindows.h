#pragma once

namespace tessaly::communication {

// Registers the announcements, grades push, site export, site logins and student messages windows with the action registry.
void RegisterSiteAndMessageWindows();

}  // namespace tessaly::communication
