#error "SQLite belongs to the engine's store; game code uses storage/Store.h"
