#error "libcurl belongs to the curl backend (src/platform/curl); use net/Http.h"
