// The emulated social network inside the server core: users with generated
// names and pictures, device accounts proven by a credential, access tokens,
// friendships, the graph, and the backend's social login, link, unlink and
// friends calls. Tokens and credentials are stored only as SHA-256 and never
// logged; a bare social id never proves anything.

#include <algorithm>
#include <map>

#include "platform/backend/ServerCore.h"
#include "platform/backend/Stores.h"
#include "platform/core/Log.h"
#include "platform/services/Crypto.h"
#include "platform/services/Image.h"

namespace Platform::Backend
{

namespace
{

// 60 days is 5,184,000,000 ms, more than a 32-bit int holds, so the LL on the first factor keeps
// the whole product in 64 bits.
constexpr std::int64_t kTokenLifeMs = 60LL * 24 * 3600 * 1000;

// The permissions SocialAuthorize accepts; any other name is refused. The size of this list also
// bounds how many entries a request may carry, so adding a permission here raises that limit too.
const std::vector<std::string> kPermissions = {
    "public_profile",  "user_friends",          "email",
    "pages_show_list", "pages_read_engagement", "pages_manage_posts"};

// CreateUser picks from both lists by a byte of the id's digest modulo the list's length. With 24
// first names a byte of 50 gives index 2, "Corvin". The chosen names are stored with the user, so
// changing a list alters only users created afterwards.
const char* const kFirstNames[] = {"Alvo",  "Brisa", "Corvin", "Dalia", "Emric", "Fenna", "Gorin", "Halie",
                                   "Isven", "Jorla", "Kestin", "Lumi",  "Marek", "Nessa", "Orvin", "Pella",
                                   "Quill", "Rhosa", "Sarno",  "Tilda", "Ulvar", "Vessa", "Wenzo", "Yrsa"};
const char* const kLastNames[] = {"Ashvale",  "Brookmere", "Corriden", "Dunmore",  "Elmsworth", "Fairhollow",
                                  "Glenrick", "Harrowby",  "Ivelton",  "Jasperly", "Kettleby",  "Lindqvale",
                                  "Marrowin", "Northcott", "Oakhaven", "Pemberlow"};

// The one form in which tokens and credentials reach the store. Lookups hash the presented text
// the same way and compare digests, so a change here would make every stored token and credential
// unmatchable.
std::string HashHex(std::string_view text)
{
    auto d = Crypto::Sha256(text);
    return Crypto::ToHex(ByteView(d.data(), d.size()));
}

// Standard Base64 with the two characters that have a meaning in URLs replaced and the padding
// cut. The 32 random bytes used for tokens and credentials become 43 characters.
std::string Base64Url(const Bytes& bytes)
{
    std::string text = Crypto::Base64Encode(ByteView(bytes.data(), bytes.size()));
    for (char& c : text)
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}

// ASCII digits only, with the length checked first, so an empty text fails under the default
// minimum of 1. The upper bound also lets callers pass a short text to std::stoi without overflow.
bool IsDigits(std::string_view s, std::size_t minLen = 1, std::size_t maxLen = 20)
{
    return s.size() >= minLen && s.size() <= maxLen &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Ends a handler by throwing, which also rolls back its transaction. Being noreturn, it can stand
// as the last statement of a function that returns a value, as in NewSocialId.
[[noreturn]] void Fail(ErrorCode code, std::string description, Json data = nullptr)
{
    throw CallFailure{static_cast<int>(code), std::move(description), std::move(data)};
}

// Returns a reference into params, so it stays valid only as long as the request's JSON does. The
// length limit counts bytes, and a text that is too long gets the same error as a missing one. The
// message names the parameter but never repeats its value.
const std::string& TextParam(const Json& params, std::string_view name, std::size_t maxLen = 512)
{
    const Json* v = JsonFind(params, name);
    if (!v || !v->is_string() || v->get_ref<const std::string&>().size() > maxLen)
        Fail(ErrorCode::InvalidRequest,
             "parameter \"" + std::string(name) + "\" is missing or of the wrong type");
    return v->get_ref<const std::string&>();
}

// An absent flag means false, but one that is present with another type, such as 1 or "true", is
// an error and not a silent false.
bool FlagParam(const Json& params, std::string_view name)
{
    const Json* v = JsonFind(params, name);
    if (!v)
        return false;
    if (!v->is_boolean())
        Fail(ErrorCode::InvalidRequest, "parameter \"" + std::string(name) + "\" is not a flag");
    return v->get<bool>();
}

struct SocialUser
{
    std::string id;
    std::string firstName;
    std::string name;
};

// Empty when no such user exists. The credential hash is left out on purpose of the result's
// shape: only SocialAuthorize reads it, with its own query.
std::optional<SocialUser> FindUser(Sql::Database& db, std::string_view id)
{
    auto st = db.Prepare("SELECT first_name, name FROM social_users WHERE id = ?1");
    st.Bind(1, id);
    if (!st.Step())
        return std::nullopt;
    return SocialUser{std::string(id), st.Text(0), st.Text(1)};
}

struct TokenInfo
{
    std::string userId;
    std::vector<std::string> permissions;
};

// Turns a presented token into its user and granted permissions, or nothing when it is unknown,
// revoked or expired. Callers can't tell these cases apart. The expiry test is strict: a token
// whose expires_ms equals nowMs is already refused.
std::optional<TokenInfo> ResolveToken(Sql::Database& db, std::string_view token, std::int64_t nowMs)
{
    // Tokens issued here are 43 characters, so an empty or far longer text is refused before any
    // hashing or query.
    if (token.empty() || token.size() > 128)
        return std::nullopt;
    auto st = db.Prepare("SELECT user_id, permissions FROM social_tokens WHERE hash = ?1 AND revoked = 0 AND "
                         "expires_ms > ?2");
    st.Bind(1, HashHex(token)).Bind(2, nowMs);
    if (!st.Step())
        return std::nullopt;
    TokenInfo info{st.Text(0), {}};
    // A stored permission list that does not parse as an array leaves the token valid but without
    // permissions, so calls that need one are refused.
    auto list = TryParseJson(st.Text(1));
    if (list && list->is_array())
        for (const auto& p : *list)
            if (p.is_string())
                info.permissions.push_back(p.get<std::string>());
    return info;
}

// Stores the hash with its expiry and returns the plain token, which cannot be read back from the
// store later. The caller must hand it out in the same reply. The expiry comes back through
// `expires`.
std::string IssueToken(Sql::Database& db, const std::string& userId,
                       const std::vector<std::string>& permissions, std::int64_t nowMs, std::int64_t& expires)
{
    std::string token = Base64Url(Crypto::RandomBytes(32));
    expires = nowMs + kTokenLifeMs;
    Json list = Json::array();
    for (const auto& p : permissions)
        list.push_back(p);
    auto st = db.Prepare(
        "INSERT INTO social_tokens(hash, user_id, permissions, expires_ms) VALUES(?1, ?2, ?3, ?4)");
    st.Bind(1, HashHex(token)).Bind(2, userId).Bind(3, ToJsonText(list)).Bind(4, expires);
    st.Run();
    return token;
}

// Fills in missing names from the id's digest, so the same id gets the same generated name in any
// store. A seed that gives only a FirstName keeps it and gets a generated last name. The
// credential is stored as a hash, so the caller must keep the plain text if it is to be returned.
SocialUser CreateUser(Sql::Database& db, const std::string& id, std::string firstName, std::string name,
                      const std::string& credential, std::int64_t nowMs)
{
    auto digest = Crypto::Sha256(id);
    if (firstName.empty())
        firstName = kFirstNames[digest[0] % std::size(kFirstNames)];
    // Uses the first name settled just above, so the full name begins with it whether it was given
    // or generated. Digest byte 35 modulo 16 last names is 3, "Dunmore".
    if (name.empty())
        name = firstName + " " + kLastNames[digest[1] % std::size(kLastNames)];
    auto st = db.Prepare("INSERT INTO social_users(id, first_name, name, credential_hash, created_ms) "
                         "VALUES(?1, ?2, ?3, ?4, ?5)");
    st.Bind(1, id).Bind(2, firstName).Bind(3, name).Bind(4, HashHex(credential)).Bind(5, nowMs);
    st.Run();
    return SocialUser{id, firstName, name};
}

// Draws a random id of 15 digits and checks that no user has it. The caller must create the user
// in the same write transaction, or another call could take the id between the check and the
// insert.
std::string NewSocialId(Sql::Database& db)
{
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        Bytes bytes = Crypto::RandomBytes(15);
        std::string id;
        // The first digit is 1 to 9, so the id has no leading zero and keeps its 15 digits even if
        // something reads it as a number.
        id += static_cast<char>('1' + bytes[0] % 9);
        for (std::size_t i = 1; i < 15; ++i)
            id += static_cast<char>('0' + bytes[i] % 10);
        if (!FindUser(db, id))
            return id;
    }
    // Reached only after 50 drawn ids were all taken; the bound keeps the loop from running on
    // inside a write transaction.
    Fail(ErrorCode::InternalError, "no free social id");
}

// A row in the store wins over the server's option. LoadSocialSeed writes '0' there when a seed
// brings friendships, and that choice lasts across restarts because it lives in the database.
bool FriendsWithAll(Sql::Database& db, bool fallback)
{
    auto st = db.Prepare("SELECT value FROM social_config WHERE key = 'friendsWithAll'");
    return st.Step() ? st.Text(0) == "1" : fallback;
}

// Both branches leave out the user and sort by name, then id, so the order is stable when two
// users share a name.
std::vector<SocialUser> FriendsOf(Sql::Database& db, const std::string& userId, bool withAll)
{
    std::vector<SocialUser> friends;
    if (withAll)
    {
        auto st =
            db.Prepare("SELECT id, first_name, name FROM social_users WHERE id <> ?1 ORDER BY name, id");
        st.Bind(1, userId);
        while (st.Step())
            friends.push_back({st.Text(0), st.Text(1), st.Text(2)});
    }
    else
    {
        // A friendship is one row for both directions, so the user may be in either column and the
        // CASE takes the other end. With the row (5, 9), asking for 9 yields 5 and asking for 5
        // yields 9. The join drops ids that have no user, which a seed may contain, and the last
        // condition drops a pair of a user with itself.
        auto st =
            db.Prepare("SELECT u.id, u.first_name, u.name FROM social_friends f JOIN social_users u ON "
                       "u.id = CASE WHEN f.a = ?1 THEN f.b ELSE f.a END WHERE (f.a = ?1 OR f.b = ?1) AND "
                       "u.id <> ?1 ORDER BY u.name, u.id");
        st.Bind(1, userId);
        while (st.Step())
            friends.push_back({st.Text(0), st.Text(1), st.Text(2)});
    }
    return friends;
}

// The player a social account is linked to. LinkedSocial below asks the same table the other way
// round.
std::optional<std::string> LinkedPlayer(Sql::Database& db, std::string_view socialId)
{
    auto st = db.Prepare("SELECT player_id FROM social_links WHERE social_id = ?1");
    st.Bind(1, socialId);
    if (st.Step())
        return st.Text(0);
    return std::nullopt;
}

std::optional<std::string> LinkedSocial(Sql::Database& db, std::string_view playerId)
{
    auto st = db.Prepare("SELECT social_id FROM social_links WHERE player_id = ?1");
    st.Bind(1, playerId);
    if (st.Step())
        return st.Text(0);
    return std::nullopt;
}

// Deletes by social id, so a caller that knows only the player must look up the account with
// LinkedSocial first.
void Unlink(Sql::Database& db, std::string_view socialId)
{
    auto st = db.Prepare("DELETE FROM social_links WHERE social_id = ?1");
    st.Bind(1, socialId);
    st.Run();
}

// A plain insert that replaces nothing: LinkSocialAccount removes the old links of both sides
// before it calls this.
void Link(Sql::Database& db, std::string_view socialId, std::string_view playerId)
{
    auto st = db.Prepare("INSERT INTO social_links(social_id, player_id) VALUES(?1, ?2)");
    st.Bind(1, socialId).Bind(2, playerId);
    st.Run();
}

// The address must keep the shape that Graph takes apart: "/<digits>/picture" with width and
// height in the query.
std::string PictureUrl(const std::string& base, const std::string& id, int size)
{
    return base + "/" + id + "/picture?type=square&width=" + std::to_string(size) +
           "&height=" + std::to_string(size);
}

// A 5 x 5 pattern mirrored left to right, its colour and cells from the
// id's SHA-256, drawn at width x height.
Bytes Picture(const std::string& id, int width, int height)
{
    // Bytes 0 to 2 of the digest give the colour, bytes 3 and 4 the pattern, so an id has the same
    // picture at every size and after every restart.
    auto d = Crypto::Sha256(id);
    Bitmap image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    // Each channel falls between 64 and 223, below the background's 240, so a filled cell always
    // stands out.
    std::uint8_t r = static_cast<std::uint8_t>(64 + d[0] % 160),
                 g = static_cast<std::uint8_t>(64 + d[1] % 160),
                 b = static_cast<std::uint8_t>(64 + d[2] % 160);
    bool cells[5][5];
    // Only the left three columns are drawn from the digest, 15 bits in all, and the other two
    // mirror them. Row 2, column 2 is bit 8, the lowest bit of d[4]. Column 2 is the middle and
    // mirrors onto itself.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
        {
            int bit = row * 3 + col;
            bool on = (d[3 + bit / 8] >> (bit % 8)) & 1;
            cells[row][col] = on;
            cells[row][4 - col] = on;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Scales pixels to cells with integer division, so the index stays within 0 to 4. At
            // width 128, x = 25 gives 125 / 128 = 0, x = 26 gives 1 and x = 127 gives 4.
            bool on = cells[y * 5 / height][x * 5 / width];
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = on ? r : 240;
            p[1] = on ? g : 240;
            p[2] = on ? b : 240;
            p[3] = 255;
        }
    auto png = Images::EncodePng(image);
    return png ? *png : Bytes{};
}

// The message goes through the JSON writer, so quotes or other special characters in it cannot
// break the body.
ServerCore::GraphReply GraphError(int status, const std::string& message)
{
    ServerCore::GraphReply reply;
    reply.status = status;
    reply.body = ToJsonText(Json{{"error", {{"message", message}}}});
    return reply;
}

// The query member `name` of "a=1&b=2", or "".
std::string QueryValue(std::string_view query, std::string_view name)
{
    std::size_t at = 0;
    // The bound includes the end of the text, so an empty query or a trailing '&' gives one empty
    // part, which matches nothing. For "height" in "width=64&height=32" the first part ends at 8,
    // the next begins at 9, and "32" is returned.
    while (at <= query.size())
    {
        std::size_t end = query.find('&', at);
        std::string_view part =
            query.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        std::size_t eq = part.find('=');
        // The first match wins, and a part without '=' is skipped. The value is returned still
        // escaped; a caller that expects escapes passes it through Unescape.
        if (eq != std::string_view::npos && part.substr(0, eq) == name)
            return std::string(part.substr(eq + 1));
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    return {};
}

// "%2C" and friends in a query value.
std::optional<std::string> Unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%')
        {
            if (i + 2 >= text.size())
                return std::nullopt;
            int hi = Crypto::HexDigit(text[i + 1]), lo = Crypto::HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            // Skips the two hex digits; the loop's own increment passes the '%'.
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

// One requested field with its arguments: "picture.width(64)" has the name "picture" and args
// {width: 64}. An argument given twice keeps the last value.
struct Field
{
    std::string name;
    std::map<std::string, int> args;
};

// "id,first_name,name,picture.width(128).height(128)": names, "." arguments
// with a whole number, ",".
std::optional<std::vector<Field>> ParseFields(const std::string& text, std::string& why)
{
    std::vector<Field> fields;
    std::size_t at = 0;
    auto isName = [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; };
    while (at < text.size())
    {
        Field f;
        while (at < text.size() && isName(text[at]))
            f.name += text[at++];
        if (f.name.empty())
        {
            why = "malformed fields";
            return std::nullopt;
        }
        // Each round reads one ".name(number)", so arguments can be chained: after "picture", the
        // first round takes ".width(128)" and the second ".height(128)".
        while (at < text.size() && text[at] == '.')
        {
            ++at;
            std::string arg;
            while (at < text.size() && isName(text[at]))
                arg += text[at++];
            if (arg.empty() || at >= text.size() || text[at] != '(')
            {
                why = "malformed fields";
                return std::nullopt;
            }
            ++at;
            std::string number;
            // At most seven digits are taken, which keeps std::stoi in range. An eighth digit is
            // then found where ')' must be, and the text is refused.
            while (at < text.size() && text[at] >= '0' && text[at] <= '9' && number.size() < 7)
                number += text[at++];
            if (number.empty() || at >= text.size() || text[at] != ')')
            {
                why = "malformed fields";
                return std::nullopt;
            }
            ++at;
            f.args[arg] = std::stoi(number);
        }
        fields.push_back(std::move(f));
        if (at < text.size())
        {
            if (text[at] != ',')
            {
                why = "malformed fields";
                return std::nullopt;
            }
            ++at;
            // A comma must be followed by another field. Without this check the loop would simply
            // end and accept "id,".
            if (at == text.size())
            {
                why = "malformed fields";
                return std::nullopt;
            }
        }
    }
    if (fields.empty())
    {
        why = "no fields asked";
        return std::nullopt;
    }
    return fields;
}

} // namespace

// The lock is needed because calls on other threads may be copying the text through graphBase
// while it is replaced.
void ServerCore::SetGraphBase(std::string base)
{
    std::lock_guard lock(m_GraphBaseMutex);
    m_Options.graphBase = std::move(base);
}

// Returns a copy made under the lock, never a reference, so the caller can use it after the lock
// is released.
std::string ServerCore::graphBase() const
{
    std::lock_guard lock(m_GraphBaseMutex);
    return m_Options.graphBase;
}

// Runs in one transaction, so a bad entry anywhere undoes the users and friendships added before
// it. Either list may be absent.
bool ServerCore::LoadSocialSeed(const Json& seed, std::string& why)
{
    const Json* users = JsonFind(seed, "Users");
    const Json* friends = JsonFind(seed, "Friends");
    if (!seed.is_object() || (users && !users->is_array()) || (friends && !friends->is_array()))
    {
        why = "a seed is {\"Users\": [...], \"Friends\": [[id, id], ...]}";
        return false;
    }
    try
    {
        Transact(true,
                 [&](Sql::Database& db, std::int64_t now)
                 {
                     if (users)
                         for (const auto& u : *users)
                         {
                             std::string id = JsonGetString(u, "Id");
                             std::string credential = JsonGetString(u, "Credential");
                             if (!IsDigits(id, 1, 20) || credential.size() < 8)
                                 throw CallFailure{
                                     1000,
                                     "a seed user needs a digit Id and a Credential of 8 or more characters"};
                             // An existing user is left as it is, so the same seed can be loaded
                             // at each start; changed names or credentials in the seed do not
                             // reach a stored user.
                             if (FindUser(db, id))
                                 continue;
                             CreateUser(db, id, JsonGetString(u, "FirstName"), JsonGetString(u, "Name"),
                                        credential, now);
                         }
                     if (friends)
                     {
                         for (const auto& pair : *friends)
                         {
                             if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() ||
                                 !pair[1].is_string())
                                 throw CallFailure{1000, "a friendship is a pair of ids"};
                             std::string a = pair[0], b = pair[1];
                             // Stores the pair in text order, so [9, 5] and [5, 9] become the same
                             // row and the second insert does nothing. The order is by characters,
                             // where "10" comes before "9"; it only has to be consistent.
                             if (a > b)
                                 std::swap(a, b);
                             auto st = db.Prepare(
                                 "INSERT INTO social_friends(a, b) VALUES(?1, ?2) ON CONFLICT DO NOTHING");
                             st.Bind(1, a).Bind(2, b);
                             st.Run();
                         }
                         // Written whenever the seed has a "Friends" list, even an empty one: from
                         // then on only stored pairs count as friends, whatever the server's
                         // option says.
                         db.Exec("INSERT INTO social_config(key, value) VALUES('friendsWithAll', '0') "
                                 "ON CONFLICT(key) DO UPDATE SET value = '0'");
                     }
                 });
    }
    catch (const CallFailure& f)
    {
        why = f.description;
        return false;
    }
    catch (const Sql::Error& e)
    {
        why = e.what();
        return false;
    }
    return true;
}

ServerCore::GraphReply ServerCore::Graph(const std::string& pathAndQuery, const std::string& accessToken)
{
    if (pathAndQuery.size() > 2048)
        return GraphError(400, "address too long");
    std::size_t q = pathAndQuery.find('?');
    // Without a '?', q is npos and substr takes the whole text as the path.
    std::string path = pathAndQuery.substr(0, q);
    std::string query = q == std::string::npos ? std::string() : pathAndQuery.substr(q + 1);
    std::string base = graphBase();

    // "/<digits>/picture": no token needed.
    if (path.size() > 9 && path.compare(path.size() - 8, 8, "/picture") == 0)
    {
        std::string id = path.substr(1, path.size() - 9);
        if (!IsDigits(id))
            return GraphError(400, "a picture's id is digits only");
        // A missing or malformed size falls back to 150, and others are clamped: "5" becomes 16
        // and "9999" becomes 512. The clamp bounds the memory and time one picture can take.
        auto size = [&](const char* name)
        {
            std::string v = QueryValue(query, name);
            if (!IsDigits(v, 1, 6))
                return 150;
            return std::clamp(std::stoi(v), 16, 512);
        };
        int width = size("width"), height = size("height");
        bool known = false;
        try
        {
            // Only the lookup runs in the transaction. The drawing and PNG encoding come after it,
            // so they hold no store connection.
            Transact(false, [&](Sql::Database& db, std::int64_t) { known = FindUser(db, id).has_value(); });
        }
        catch (...)
        {
            return GraphError(503, "the network is unavailable");
        }
        if (!known)
            return GraphError(404, "no such user");
        GraphReply reply;
        reply.contentType = "image/png";
        Bytes png = Picture(id, width, height);
        reply.body.assign(png.begin(), png.end());
        return reply;
    }
    if (path != "/me" && path != "/me/friends")
        return GraphError(400, "unknown graph path");

    // Filled by the transaction and judged after it, so the reply is built without holding a
    // connection.
    std::optional<TokenInfo> token;
    std::optional<SocialUser> user;
    std::vector<SocialUser> friends;
    try
    {
        Transact(false,
                 [&](Sql::Database& db, std::int64_t now)
                 {
                     token = ResolveToken(db, accessToken, now);
                     if (!token)
                         return;
                     user = FindUser(db, token->userId);
                     if (path == "/me/friends")
                         friends = FriendsOf(db, token->userId, FriendsWithAll(db, m_Options.friendsWithAll));
                 });
    }
    catch (...)
    {
        return GraphError(503, "the network is unavailable");
    }
    // An empty, unknown, revoked or expired token and a token whose user is gone all get the same
    // 401.
    if (!token || !user)
        return GraphError(401, "invalid or expired access token");
    if (path == "/me/friends")
    {
        // The token is good here but lacks the grant, hence 403 and not 401: logging in again
        // helps only if the permission is asked for.
        if (std::find(token->permissions.begin(), token->permissions.end(), "user_friends") ==
            token->permissions.end())
            return GraphError(403, "the user_friends permission was not granted");
        Json data = Json::array();
        for (const auto& f : friends)
            data.push_back(Json{{"id", f.id}, {"name", f.name}});
        GraphReply reply;
        reply.body = ToJsonText(Json{{"data", data}});
        return reply;
    }
    // The value may arrive with its commas escaped, so it is unescaped before parsing. A query
    // without "fields" gives an empty text, which ParseFields refuses.
    auto fieldsText = Unescape(QueryValue(query, "fields"));
    if (!fieldsText)
        return GraphError(400, "malformed fields");
    std::string why;
    auto fields = ParseFields(*fieldsText, why);
    if (!fields)
        return GraphError(400, why);
    Json me = Json::object();
    for (const auto& f : *fields)
    {
        // The plain fields take no arguments, so "id.width(5)" matches none of the branches and
        // ends as an unknown field.
        if (f.name == "id" && f.args.empty())
            me["id"] = user->id;
        else if (f.name == "first_name" && f.args.empty())
            me["first_name"] = user->firstName;
        else if (f.name == "name" && f.args.empty())
            me["name"] = user->name;
        else if (f.name == "picture")
        {
            int w = 128, h = 128;
            for (const auto& [arg, value] : f.args)
            {
                // Sizes out of range are refused here, while the picture address itself clamps
                // them. One given alone leaves the other at 128.
                if ((arg != "width" && arg != "height") || value < 16 || value > 512)
                    return GraphError(400, "picture takes width and height from 16 to 512");
                (arg == "width" ? w : h) = value;
            }
            std::string url = base + "/" + user->id + "/picture?type=square&width=" + std::to_string(w) +
                              "&height=" + std::to_string(h);
            me["picture"] = Json{{"data", {{"url", url}}}};
        }
        else
            return GraphError(400, "unknown field " + f.name);
    }
    GraphReply reply;
    reply.body = ToJsonText(me);
    return reply;
}

// Only chooses: it sets `write` and `run` and returns, so the caller can open the right kind of
// transaction before the handler runs. For an unknown name it returns false and leaves the outputs
// untouched.
bool ServerCore::FindSocialCall(std::string_view name, bool& write, CallHandler& run, std::string& playerOut)
{
    // Copied now and captured by value, so a handler keeps the base it was chosen with even if
    // SetGraphBase is called meanwhile.
    const std::string base = graphBase();
    const bool withAllDefault = m_Options.friendsWithAll;
    auto tokenOrFail = [](CallContext& c) -> TokenInfo
    {
        const std::string& text = TextParam(c.params, "AccessToken", 256);
        auto token = ResolveToken(c.db, text, c.nowMs);
        if (!token)
            Fail(ErrorCode::SocialTokenInvalid, "the social network refused the access token");
        return *token;
    };
    // An empty name when the user is missing, so a reply can still be built for a link whose user
    // is not found.
    auto socialName = [](Sql::Database& db, const std::string& id)
    {
        auto u = FindUser(db, id);
        return u ? u->name : std::string();
    };

    if (name == "SocialAuthorize")
    {
        write = true;
        run = [](CallContext& c)
        {
            std::vector<std::string> permissions;
            const Json* asked = JsonFind(c.params, "Permissions");
            // The size is checked before the entries, repeats included, so a long list of
            // duplicates is refused even though they would be merged below.
            if (!asked || !asked->is_array() || asked->size() > kPermissions.size())
                Fail(ErrorCode::InvalidRequest, "parameter \"Permissions\" must be a list of permissions");
            for (const auto& p : *asked)
            {
                if (!p.is_string() || std::find(kPermissions.begin(), kPermissions.end(),
                                                p.get<std::string>()) == kPermissions.end())
                    Fail(ErrorCode::InvalidRequest, "parameter \"Permissions\" holds an unknown permission");
                if (std::find(permissions.begin(), permissions.end(), p.get<std::string>()) ==
                    permissions.end())
                    permissions.push_back(p.get<std::string>());
            }
            Json out = Json::object();
            std::string userId;
            // The presence of a Credential decides the path: with one, an existing account must be
            // proven; without one, a new account is made and a UserId in the request is ignored.
            if (JsonFind(c.params, "Credential"))
            {
                userId = TextParam(c.params, "UserId", 32);
                const std::string& credential = TextParam(c.params, "Credential", 256);
                auto st = c.db.Prepare("SELECT credential_hash FROM social_users WHERE id = ?1");
                st.Bind(1, userId);
                // The checks run in order and stop early, so the hash column is read only when a
                // row was found. An unknown user and a wrong credential give the same error, so
                // the reply does not tell which ids exist.
                if (!IsDigits(userId) || !st.Step() || st.Text(0) != HashHex(credential))
                    Fail(ErrorCode::NotAuthenticated, "unknown user or wrong credential");
            }
            else
            {
                // A device's own account, made at its first login.
                userId = NewSocialId(c.db);
                // This reply is the only time the credential leaves the server, since just its
                // hash is stored. A device that loses it cannot prove this account again.
                std::string credential = Base64Url(Crypto::RandomBytes(32));
                CreateUser(c.db, userId, "", "", credential, c.nowMs);
                out["Credential"] = credential;
            }
            std::int64_t expires = 0;
            out["AccessToken"] = IssueToken(c.db, userId, permissions, c.nowMs, expires);
            out["UserId"] = userId;
            out["Permissions"] = permissions;
            out["ExpiresMs"] = expires;
            return out;
        };
        return true;
    }
    if (name == "SocialRevoke")
    {
        write = true;
        run = [](CallContext& c)
        {
            const std::string& text = TextParam(c.params, "AccessToken", 256);
            // The row is kept and marked, and ResolveToken then ignores it. A token that matches
            // no row also succeeds, so repeating the call does no harm.
            auto st = c.db.Prepare("UPDATE social_tokens SET revoked = 1 WHERE hash = ?1");
            st.Bind(1, HashHex(text));
            st.Run();
            return Json::object();
        };
        return true;
    }
    if (name == "SocialLogin")
    {
        write = true;
        // playerOut is captured by reference, so the caller's variable must outlive `run`. It
        // tells the caller which player logged in, as this call starts from a social token and not
        // from a player's session.
        run = [tokenOrFail, socialName, &playerOut](CallContext& c)
        {
            TokenInfo token = tokenOrFail(c);
            auto player = LinkedPlayer(c.db, token.userId);
            if (!player)
                Fail(ErrorCode::SocialAccountNotLinked, "the social account is linked to no player");
            // Without a DeviceId the session gets a name derived from the social id, the same at
            // each login, so such logins count as one device.
            std::string device = "social-" + token.userId;
            if (JsonFind(c.params, "DeviceId"))
            {
                device = TextParam(c.params, "DeviceId", 128);
                // An identifier: both stores must hold it whole (PostgreSQL's
                // text ends at a NUL).
                if (std::any_of(device.begin(), device.end(),
                                [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f; }))
                    Fail(ErrorCode::InvalidRequest, "parameter \"DeviceId\" holds a control character");
            }
            playerOut = *player;
            std::string session =
                Sessions::Open(c.db, *player, device, c.nowMs, Sessions::Replaces::PlayersDeviceSession);
            return Json{{"ChilliConnectID", *player},
                        {"FacebookID", token.userId},
                        {"FacebookName", socialName(c.db, token.userId)},
                        {"SessionToken", session}};
        };
        return true;
    }
    if (name == "LinkSocialAccount")
    {
        write = true;
        run = [tokenOrFail, socialName](CallContext& c)
        {
            bool replace = FlagParam(c.params, "Replace");
            bool update = FlagParam(c.params, "Update");
            TokenInfo token = tokenOrFail(c);
            // Two links can stand in the way: the social account's to another player (`holder`),
            // which needs Update, and the player's to another account (`own`), which needs
            // Replace. If S belongs to player A and caller B holds T, linking S to B needs both
            // flags. Each refusal carries the data of the link in conflict.
            auto holder = LinkedPlayer(c.db, token.userId);
            if (holder && *holder != c.playerId)
            {
                if (!update)
                    Fail(ErrorCode::SocialAccountLinkedToOtherPlayer,
                         "the social account belongs to another player", Json{{"ChilliConnectID", *holder}});
            }
            auto own = LinkedSocial(c.db, c.playerId);
            if (own && *own != token.userId)
            {
                if (!replace)
                    Fail(ErrorCode::SocialAccountAlreadyLinkedToPlayer,
                         "the player is linked to another social account",
                         Json{{"FacebookID", *own}, {"FacebookName", socialName(c.db, *own)}});
            }
            // Linking the same pair again writes nothing and succeeds. Otherwise both old links go
            // before the new one is inserted; in the example above S-A and T-B are removed, then
            // S-B is added. All of it shares one transaction, so a failure restores the old links.
            if (!(own && *own == token.userId))
            {
                if (holder)
                    Unlink(c.db, token.userId);
                if (own)
                    Unlink(c.db, *own);
                Link(c.db, token.userId, c.playerId);
            }
            return Json{{"FacebookID", token.userId}, {"FacebookName", socialName(c.db, token.userId)}};
        };
        return true;
    }
    if (name == "UnlinkSocialAccount")
    {
        write = true;
        run = [socialName](CallContext& c)
        {
            auto own = LinkedSocial(c.db, c.playerId);
            if (!own)
                Fail(ErrorCode::SocialNotLinked, "the player has no social account");
            std::string name = socialName(c.db, *own);
            Unlink(c.db, *own);
            return Json{{"FacebookID", *own}, {"FacebookName", name}};
        };
        return true;
    }
    if (name == "GetSocialFriends")
    {
        write = false;
        run = [base, withAllDefault](CallContext& c)
        {
            // The friends come from the stored link, not from an access token, so this call works
            // after the token has expired and does not look at the user_friends permission.
            auto own = LinkedSocial(c.db, c.playerId);
            if (!own)
                Fail(ErrorCode::SocialNotLinked, "the player has no social account");
            Json list = Json::array();
            for (const auto& f : FriendsOf(c.db, *own, FriendsWithAll(c.db, withAllDefault)))
            {
                // Friends who are linked to no player, or whose player has no stored document, are
                // left out, so the list may be shorter than the graph's "/me/friends".
                auto player = LinkedPlayer(c.db, f.id);
                if (!player)
                    continue;
                auto doc = PlayerStore::Get(c.db, *player);
                if (!doc)
                    continue;
                Json entry = Json::object();
                entry["ChilliConnectID"] = *player;
                entry["UserName"] = (*doc)["UserName"];
                entry["DisplayName"] = (*doc)["DisplayName"];
                entry["FacebookID"] = f.id;
                entry["FacebookName"] = f.name;
                entry["FacebookProfileImage"] = PictureUrl(base, f.id, 150);
                list.push_back(std::move(entry));
            }
            return Json{{"Friends", list}};
        };
        return true;
    }
    return false;
}

} // namespace Platform::Backend
