// Compiles the test programs' shared precompiled header (see vq_add_test); it has no code of its own.
