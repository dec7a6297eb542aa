#include "shell/host_program.h"

int main(int argc, char *argv[])
{
    return vq::host::runHostProgram(argc, argv);
}
