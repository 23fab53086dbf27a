/*
 * Hands the whole run to runApplicationLoop and returns its exit code.
 */
#include "ApplicationLoop.h"

int main(int argc, char** argv)
{
    return runApplicationLoop(argc, argv);
}
