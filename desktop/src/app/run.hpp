#pragma once

namespace velbrook {

// The start-up: builder, plugins, command handler, set-up step, the asset
// set's descriptor, the context on its own thread, then the shell's event loop
// on this thread. Does not return: the loop ends the process.
[[noreturn]] void run();

// The program's main routine.
[[noreturn]] void app_main();

}  // namespace velbrook
