#pragma once

class QCoreApplication;

// Qt's own texts (message box buttons, file dialogs, the page's context menu)
// in Simplified Chinese like every other text of the launcher: installs Qt's
// zh_CN translations of the base library and the web engine into `app`.
// A missing translation file leaves those texts in English. Returns how many
// of the two were installed.
int installQtTranslations(QCoreApplication& app);
