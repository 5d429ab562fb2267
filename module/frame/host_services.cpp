// The Linux build's host services: the host lends the library its dialog
// items, and reaches any export by name or by ordinal as on Windows.
#include "module/frame/export_call.h"
#include "module/frame/ordinals.h"
#include "platform/posix/host_dialog.h"
#include "varnelox.h"

extern "C" {

void VarneloxSetDialogItems(const VARNELOXDIALOGITEMS* pItems) {
    varnelox::ExportCall call;
    varnelox::posix::SetDialogItems(pItems);
}

VARNELOXPROC VarneloxGetProcAddress(const char* lpszProcName) {
    return varnelox::FindExport(lpszProcName);
}

}  // extern "C"
