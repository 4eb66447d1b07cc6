// The dialogs that "absorbix --screenshots DIR" renders. Add one line per
// dialog, e.g.
//
//   registry.add("goto_lambda", [](const ScreenshotContext& ctx) -> QWidget* {
//       return new TFormGotoLambda(ctx.workstation, ctx.instrument, ctx.mainWindow);
//   });
//
// The widget is shown (never exec'ed), grabbed and deleted.
#include "shell/screenshots.h"

namespace absorbix {

void RegisterScreenshots(ScreenshotRegistry& registry) {
    (void)registry;
}

}  // namespace absorbix
