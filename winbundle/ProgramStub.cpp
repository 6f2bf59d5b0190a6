// dadezura.exe and dadezura-cli.exe: each starts its program in
// dadezura-programs.dll, the entry named by DZ_PROGRAM_ENTRY.
extern "C" __declspec(dllimport) int DZ_PROGRAM_ENTRY(int argc, char** argv);

int main(int argc, char** argv) { return DZ_PROGRAM_ENTRY(argc, argv); }
