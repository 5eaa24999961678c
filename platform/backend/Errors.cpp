/*
 * Turns the backend's numeric error codes into the name and the HTTP status that go with them, and
 * builds Error values from them. The two lookups are separate switches over ErrorCode, so a new
 * code needs a case in the first to get a name, and one in the second unless 400 suits it. Code
 * 1002, for example, is named "NotAuthenticated" and maps to 401.
 */
#include "platform/backend/Errors.h"

namespace Platform::Backend
{

const char* ErrorCodeName(int code)
{
    switch (static_cast<ErrorCode>(code))
    {
    case ErrorCode::Ok:
        return "Ok";
    case ErrorCode::ConnectionFailed:
        return "ConnectionFailed";
    case ErrorCode::InvalidReply:
        return "InvalidReply";
    case ErrorCode::InvalidRequest:
        return "InvalidRequest";
    case ErrorCode::InvalidGameToken:
        return "InvalidGameToken";
    case ErrorCode::NotAuthenticated:
        return "NotAuthenticated";
    case ErrorCode::PlayerNotFound:
        return "PlayerNotFound";
    case ErrorCode::SocialAccountNotLinked:
        return "SocialAccountNotLinked";
    case ErrorCode::SocialTokenInvalid:
        return "SocialTokenInvalid";
    case ErrorCode::SocialAccountAlreadyLinkedToPlayer:
        return "SocialAccountAlreadyLinkedToPlayer";
    case ErrorCode::SocialAccountLinkedToOtherPlayer:
        return "SocialAccountLinkedToOtherPlayer";
    case ErrorCode::SocialNotLinked:
        return "SocialNotLinked";
    case ErrorCode::NoScore:
        return "NoScore";
    case ErrorCode::MatchNotFound:
        return "MatchNotFound";
    case ErrorCode::WriteLockMismatch:
        return "WriteLockMismatch";
    case ErrorCode::NotAParticipant:
        return "NotAParticipant";
    case ErrorCode::MatchNotJoinable:
        return "MatchNotJoinable";
    case ErrorCode::ScriptNotFound:
        return "ScriptNotFound";
    case ErrorCode::RateLimited:
        return "RateLimited";
    case ErrorCode::ServiceUnavailable:
        return "ServiceUnavailable";
    case ErrorCode::InternalError:
        return "InternalError";
    }
    // Reached by numbers that match no case above, so the caller gets a printable name and never a
    // null pointer.
    return "Unknown";
}

int HttpStatusOf(int code)
{
    switch (static_cast<ErrorCode>(code))
    {
    case ErrorCode::Ok:
        return 200;
    case ErrorCode::InvalidGameToken:
    case ErrorCode::NotAuthenticated:
        return 401;
    case ErrorCode::PlayerNotFound:
    case ErrorCode::MatchNotFound:
    case ErrorCode::ScriptNotFound:
        return 404;
    case ErrorCode::WriteLockMismatch:
    case ErrorCode::MatchNotJoinable:
    case ErrorCode::SocialAccountAlreadyLinkedToPlayer:
    case ErrorCode::SocialAccountLinkedToOtherPlayer:
        return 409;
    case ErrorCode::NotAParticipant:
        return 403;
    case ErrorCode::RateLimited:
        return 429;
    case ErrorCode::ServiceUnavailable:
        return 503;
    case ErrorCode::InternalError:
        return 500;
    // Codes without a case of their own end here, among them InvalidRequest, SocialTokenInvalid
    // and NoScore, as do unknown numbers.
    default:
        return 400;
    }
}

Error Error::Of(int code, std::string description, Json data)
{
    // The name is looked up from the code, so callers pass only the number and the two cannot
    // disagree.
    return Error{code, ErrorCodeName(code), std::move(description), std::move(data)};
}

} // namespace Platform::Backend
