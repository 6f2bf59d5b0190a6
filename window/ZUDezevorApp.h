#pragma once
// The application: starts the main dialog, runs it modally, and ends when it
// closes. The window reads no command line.
#include <QApplication>

class CZUDezevorApp : public QApplication {
    Q_OBJECT
public:
    CZUDezevorApp(int& argc, char** argv);

    // Runs the dialog; returns false once it has closed, which ends the program.
    bool InitInstance();
};
