// Application runtime.
