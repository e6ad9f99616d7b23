/*
 * Runs the headless engine test suite with the command-line arguments unchanged.
 */
#include "support/headless_suite.h"

int main(int argc, char** argv) { return RunHeadlessSuite(argc, argv); }
