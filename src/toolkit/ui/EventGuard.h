#pragma once
// Errors never cross the event loop: the outermost reaction of an event presents whatever
// its nested reactions let through; nested reactions let errors pass to their caller, so
// the load and OK sequences handle them as their own.
#include <functional>

namespace kvx::EventGuard {

void run(const std::function<void()>& reaction);

// Marks code that handles the errors of the reactions it triggers itself.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// Marks a nested event loop (a modal dialog) run from inside a reaction: the reactions of
// that loop present their own errors again, since nothing outside the loop can catch them.
class NestedLoop {
public:
    NestedLoop();
    ~NestedLoop();
    NestedLoop(const NestedLoop&) = delete;
    NestedLoop& operator=(const NestedLoop&) = delete;

private:
    int m_outerDepth;
};

} // namespace kvx::EventGuard
