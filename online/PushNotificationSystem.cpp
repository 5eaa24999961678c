/*
 * Packs a nudge into one JSON text, runs it as a cloud script on the service given to Initialize,
 * and turns either way the run can end into a single code for the caller.
 */
#include "online/PushNotificationSystem.h"

#include "foundation/M.h"
#include "online/ChilliConnectHelper.h"
#include "online/ChilliConnectService.h"
#include "online/CloudScriptCall.h"

namespace Sudoku
{

using Zel::Debugging::M;

Platform::Json PushNotificationSystem::ToJson(const PushNotificationParams& params)
{
    Platform::Json json = Platform::Json::object();
    json["ChilliConnectID"] = params.ChilliConnectID;
    json["MatchID"] = params.MatchID;
    json["Title"] = params.Title;
    json["Message"] = params.Message;
    return json;
}

void PushNotificationSystem::SendPushNotificationRequest(const PushNotificationParams& params,
                                                         std::function<void(int code)> callback)
{
    if (!m_ChilliConnectService)
        return;
    M::Log(kChannel,
           "[PushNotificationSystem] PushNotification send request to player id: " + params.ChilliConnectID);
    // The nudge travels as text inside the script's parameters: one key, "JsonData", whose value
    // is the serialised object and not a nested one.
    Platform::Json scriptParams = {{"JsonData", Platform::ToJsonText(ToJson(params))}};
    RunCloudScript(
        *m_ChilliConnectService, m_Alive,
        ChilliConnectHelper::CloudScript::SEND_PUSH_NOTIFICATION_REQUEST_KEY, scriptParams,
        [callback](const Platform::Json* response)
        {
            // A null response means that the script failed, while the second handler covers a
            // request lost in transport. Both give -1, and an empty callback is allowed in either.
            if (response)
                M::Log(kResultChannel, "Successfully ran push notification request.");
            else
                M::LogError(kResultChannel, "Error resolving push notification request.");
            if (callback)
                callback(response ? 0 : -1);
        },
        [callback]
        {
            if (callback)
                callback(-1);
        });
}

} // namespace Sudoku
