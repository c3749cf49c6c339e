#include "WebStorage.h"

#include "storage/Store.h"

// In WebStorage.js.
extern "C" {
void qb_storage_persist();
}

namespace qb {

void WebStorage::Start() {
    Store::SetChangeListener(&WebStorage::Persist);
}

void WebStorage::Stop() {
    Store::SetChangeListener(nullptr);
}

void WebStorage::Persist() {
    qb_storage_persist();
}

}  // namespace qb
