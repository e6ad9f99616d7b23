// The entry point of a suite that needs no display: the framework initialised without one, its
// log sent to stderr (a logged error must never open a modal box) and the engine's pauses made
// instant; then every test.
#pragma once

int RunHeadlessSuite(int argc, char** argv);
