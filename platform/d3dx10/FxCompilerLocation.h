// Where an installed SDK's fx-compiler helper lies, for programs built
// against the SDK elsewhere. The SDK's installed headers call this from the
// program itself (D3D10GLInstallation.h), so the helper is found wherever
// the SDK was installed or moved to before the program was built.
#pragma once

// Notes the helper as helperFromHeader (a path relative to the folder of
// headerFile, the absolute path of an installed header as the compiler
// opened it). The helper beside the program still comes first; a relative
// headerFile is passed over, since the folder it was relative to is gone.
void D3D10GLNoteInstalledFxCompiler(const char* headerFile, const char* helperFromHeader);
