#include "cli.h"

#include <QCoreApplication>

#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
#ifdef _WIN32
    // export writes a patch text file's CR LF bytes to standard output as
    // they are.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    return tonevault::cli::runCli(QCoreApplication::arguments(), std::cout, std::cerr);
}
