#ifndef KELVARI_STORE_UI_MOVED_BYTES_NOTICE_H_
#define KELVARI_STORE_UI_MOVED_BYTES_NOTICE_H_

#include "store/case_store.h"

class QWidget;

namespace kelvari::store::ui {

// After an append: when the store moved bytes that no record covered into its
// recovery file, says so in a message box over `parent` (once: the store
// forgets it then).
void TellMovedBytes(CaseStore& store, QWidget* parent);

// When the store refuses changes because an interrupted edit left a damaged
// journal (see CaseStore::DamagedJournal), says what happened and what to do,
// once for the store.
void TellDamagedStore(CaseStore& store, QWidget* parent);

}  // namespace kelvari::store::ui

#endif  // KELVARI_STORE_UI_MOVED_BYTES_NOTICE_H_
