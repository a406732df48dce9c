#include "uninstall/uninstall_prompt.h"

#include "app/sound.h"
#include "app/statistics.h"
#include "uninstall/uninst.h"

int RunUninstallPrompt(const std::function<void()>& startRemovalProcess)
{
    int result = CUninst::IDCANCEL;
    {
        CUninst dialog;
        result = dialog.exec();
    }
    if (result != CUninst::IDOK)
        return result;
    SendStatistic(STAT_UNINSTALL);
    SetSpeakerMute(false);
    if (startRemovalProcess)
        startRemovalProcess();
    return result;
}
