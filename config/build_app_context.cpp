// Assembles the application context from the compiled-in configuration.
