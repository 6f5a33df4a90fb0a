#pragma once
// The program's life: start-up, the event loop and shutdown. Returns the exit status.
int runKvelora(int argc, char** argv);
