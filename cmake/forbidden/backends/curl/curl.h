#error "libcurl belongs to the curl backend (src/backends/curl); use net/Http.h"
