/*
 * Names the main thread, then hands control to the application.
 */
#include "app/run.hpp"
#include "core/panic.hpp"

int main(int, char**) {
  velbrook::set_current_thread_name("main", true);
  velbrook::app_main();
}
