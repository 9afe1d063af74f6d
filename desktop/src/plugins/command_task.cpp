/*
 * Pairs a command's work with a panic handler that rejects its promise.
 */
#include "plugins/command_task.hpp"

#include <string>

namespace velbrook {

void submit_command_task(TaskPool& tasks, const CommandRequest& request,
                         std::function<void()> work) {
  tasks.submit(std::move(work),
               [resolver = request.resolver, name = request.name](std::string_view message) {
                 resolver.reject("Command " + name + " panicked: " + std::string(message));
               });
}

}  // namespace velbrook
