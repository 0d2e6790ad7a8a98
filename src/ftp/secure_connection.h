// TLS on the engine's connections for sessions whose "Security" asks for it:
// the control connection (from the first byte, or after AUTH TLS), the
// protection of the data connections, and TLS on each data connection.
#pragma once

#include <string_view>

// True when the current session asks for TLS.
bool SessionUsesTls();
bool SessionUsesImplicitTls();
// The handshake on a new control connection and the check of the server's
// certificate against host (as the user typed it) and the session's port.
// False after a failure (logged): nothing more may be sent on skt.
bool StartControlTls(int skt, std::wstring_view host);
// AUTH TLS, then StartControlTls. A refusal ends the attempt: nothing, above
// all no user name or password, goes in the clear. False after a failure.
bool NegotiateExplicitTls(int skt, std::wstring_view host);
// PBSZ 0 and PROT P, so that the data connections carry TLS too. False after a
// refusal (logged): the files would go in the clear.
bool ProtectDataConnections(int skt);
// TLS on the data connection when the control connection carries TLS,
// resuming its session; the server must present the same certificate. True
// when none was needed or the handshake succeeded; false after a failure.
// An upload whose sends are not paced has its records gathered into fewer
// system calls.
bool SecureDataConnection(int data, int ctrl, bool upload);
