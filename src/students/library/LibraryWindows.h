#pragma once

namespace tessaly::students {

// Makes the library windows reachable through the action registry (actions CadLivro,
// OpEmprestimoLivros and RelLivros). The program calls it once at start.
void RegisterLibraryWindows();

}  // namespace tessaly::students
