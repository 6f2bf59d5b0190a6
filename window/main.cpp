#include "window/ZUDezevorApp.h"

int main(int argc, char** argv) {
    CZUDezevorApp app(argc, argv);
    app.InitInstance();
    return 0;
}
