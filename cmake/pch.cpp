// Compiled once to build the shared precompiled headers.
