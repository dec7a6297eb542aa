// Compiles the modules' shared precompiled header (see vq_add_module); it has no code of its own.
