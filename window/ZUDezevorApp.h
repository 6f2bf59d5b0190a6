#pragma once
// The application: starts the main dialog, runs it modally, and ends when it
// closes. Its command line names the files and folders to put on the work
// list (window/CommandLine.h).
#include <QApplication>

struct NamedPaths;

class CZUDezevorApp : public QApplication {
    Q_OBJECT
public:
    CZUDezevorApp(int& argc, char** argv);

    // Runs the dialog, with the named files and folders added once it is on
    // screen; returns false once it has closed, which ends the program.
    bool InitInstance(const NamedPaths& named);
};
