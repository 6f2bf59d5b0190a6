// The two entries of dadezura-programs.dll: each program's main, renamed
// where this library compiles it (winbundle/CMakeLists.txt), behind a C name
// that the executables import. Nothing else leaves the library.
int DzWindowMain(int argc, char** argv);     // window/main.cpp
int DzCompanionMain(int argc, char** argv);  // cli/main.cpp

extern "C" {
__declspec(dllexport) int DadezuraWindowMain(int argc, char** argv) { return DzWindowMain(argc, argv); }
__declspec(dllexport) int DadezuraCompanionMain(int argc, char** argv) { return DzCompanionMain(argc, argv); }
}
