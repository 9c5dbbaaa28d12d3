#include "ui/qt/converterapp.h"

int main(int argc, char* argv[])
{
    codeforge::CConverterApp app(argc, argv);
    app.InitInstance();
    return 0;
}
