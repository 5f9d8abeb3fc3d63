/*
 * A counter of enclosing scopes decides whether run() catches a reaction's error or lets it
 * through.
 */
#include "toolkit/ui/EventGuard.h"

#include "toolkit/ErrorReporter.h"

namespace kvx::EventGuard {
namespace {
int depth = 0;
}

Scope::Scope() { ++depth; }
Scope::~Scope() { --depth; }

NestedLoop::NestedLoop() : m_outerDepth(depth) { depth = 0; }
NestedLoop::~NestedLoop() { depth = m_outerDepth; }

void run(const std::function<void()>& reaction)
{
    if (depth > 0) {
        reaction();
        return;
    }
    // Declared outside the try, so depth stays raised while ShowError runs.
    Scope scope;
    try {
        reaction();
    } catch (...) {
        ErrorDefinitions::Reporter().ShowError();
    }
}

} // namespace kvx::EventGuard
