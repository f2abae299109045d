#pragma once

class Context;

/// Makes a context current for the scope's life, then the one that was current before it again:
/// how one process runs several engines in turn (a server's rooms), each frame and each look at
/// its objects with that engine's services.
///
/// Scopes nest, innermost last. An `Engine` makes its context current as it is made: made inside
/// a scope of the context that should stay current, it is current only inside its own scopes from
/// then on. Such a context may outlive the scope it was made in and go at any time, while no
/// scope of it is open; a context made while it is current must go before it.
class ContextScope {
public:
    explicit ContextScope(Context& context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    Context* previous_;
};
