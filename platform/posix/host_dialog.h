// The host program's dialog items on Linux: the library reads and sets the
// text of edit fields through the two callbacks the host lent it.
#ifndef VARNELOX_PLATFORM_POSIX_HOST_DIALOG_H
#define VARNELOX_PLATFORM_POSIX_HOST_DIALOG_H

#include "varnelox.h"

namespace varnelox::posix {

// Takes a copy of the host's callbacks; null withdraws them (item reads are
// then empty text and sets do nothing).
void SetDialogItems(const VARNELOXDIALOGITEMS* pItems);

// Around the host's fork: the host's item services are held still before it,
// and stay lent in the child.
void PrepareForkOfDialogItems();
void ParentAfterForkOfDialogItems();
void ChildAfterForkOfDialogItems();

}  // namespace varnelox::posix

#endif  // VARNELOX_PLATFORM_POSIX_HOST_DIALOG_H
