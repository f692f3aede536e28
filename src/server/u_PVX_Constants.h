#pragma once
// Values the designer shares with the server's remote development service,
// and so with any stand-in for it: the password scramble key, the answer to
// the web server's own HTTP authentication, and the service's script path.

namespace qv {

// Key of the password scramble; the server undoes the scramble with it.
inline constexpr char PvxScrambleKey[] = "4p8Xq2Lm";

// The web server's HTTP authentication is answered with these, never with
// the profile's own credentials.
inline constexpr char PvxHttpUserName[] = "aUsername";
inline constexpr char PvxHttpPassword[] = "qvrbdummyauth";

// The script path of the service; the action name follows.
inline constexpr char PvxScriptPath[] = "/QVIDE/main/ide.qvm?QVSRV=IDE&ACTION=";

} // namespace qv
