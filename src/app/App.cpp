// The quobble application: command line, backends and the main loop.
