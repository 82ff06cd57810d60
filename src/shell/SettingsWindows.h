#pragma once

namespace tessaly::shell {

// Makes the parameters, company, users and profiles windows reachable through their actions
// (`CadParametro`, `CadEmpresa`, `CadUsuario`, `CadPerfil`). Called once at start.
void RegisterSettingsWindows();

}  // namespace tessaly::shell
