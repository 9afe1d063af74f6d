#pragma once

#include <functional>

#include "bridge/command.hpp"
#include "core/task_pool.hpp"

namespace velbrook {

// Runs a command's work as a task on the worker threads. A panic in it
// answers the page's promise with "Command <name> panicked: <message>", so
// the page never waits for an answer that cannot come.
void submit_command_task(TaskPool& tasks, const CommandRequest& request,
                         std::function<void()> work);

}  // namespace velbrook
