#pragma once
// The backend's error codes and their names, shared by the server core, its
// transports and the client library. A reply that is not a success carries
// one of these codes, a description and optional data.

#include <string>

#include "platform/services/Json.h"

namespace Platform::Backend
{

enum class ErrorCode : int
{
    Ok = 0,
    // Client side only: no reply, or a reply the client cannot read.
    ConnectionFailed = 1,
    InvalidReply = 2,
    InvalidRequest = 1000,
    InvalidGameToken = 1001,
    NotAuthenticated = 1002,
    PlayerNotFound = 1003,
    SocialAccountNotLinked = 1006,
    SocialTokenInvalid = 2002,
    SocialAccountAlreadyLinkedToPlayer = 2003,
    SocialAccountLinkedToOtherPlayer = 2004,
    SocialNotLinked = 2010,
    NoScore = 3004,
    MatchNotFound = 4001,
    WriteLockMismatch = 4002,
    NotAParticipant = 4003,
    MatchNotJoinable = 4004,
    ScriptNotFound = 5001,
    RateLimited = 5002,
    ServiceUnavailable = 5003,
    InternalError = 5004,
};

// The name of a code ("WriteLockMismatch"), "Unknown" for any other value.
const char* ErrorCodeName(int code);

// The HTTP status that carries a code over the wire.
int HttpStatusOf(int code);

struct Error
{
    int code = 0;
    std::string name;
    std::string description;
    Json data; // null when the error has none

    static Error Of(int code, std::string description, Json data = nullptr);
};

} // namespace Platform::Backend
