// TLS (1.2 or later) over a connected socket, as a client. Once StartTls has
// run on a socket, Send, Recv, BytesReadable, Shutdown and Close of that socket
// go through TLS: the socket number stays the caller's handle, so a stopped
// worker leaves it for the Abort sequence as a plain socket would be left.
// Waits go through threads:: waits and wake on a worker stop request.
#pragma once

#include <cstdint>
#include <string>

#include "platform/threads/threads.h"

namespace net {

// Error numbers of the TLS layer, beside the socket numbers.
enum : int {
  TLS_HANDSHAKE_FAILED = 12001,
  TLS_PROTOCOL_ERROR = 12002,  // a failure on an established TLS connection
  TLS_NO_CLOSE_NOTIFY = 12003, // the peer closed without ending TLS first
};

// What the peer's certificate says, and whether it passed the checks.
struct CertificateInfo {
  std::string subject;
  std::string issuer;
  std::string not_before;
  std::string not_after;
  std::string sha256;         // "AB:CD:..." over the DER form
  bool verified = false;      // chain to the system's trust store and name match
  std::string problem;        // why it did not verify ("" when it did)
};

// Runs the client handshake on connected socket s within timeout_ms. host (a
// name or a dotted address) is sent as the server name and checked against the
// certificate. resume_from: a TLS socket whose session is offered for resumption
// (data connections), or -1. 0, or kSocketError with LastError() set and the
// detail in TlsErrorText(); the socket is then plain again.
int StartTls(int s, const std::string& host, int resume_from, int timeout_ms);
bool IsTls(int s);
// True when the handshake of s resumed the offered session.
bool TlsResumed(int s);
// "TLSv1.3 TLS_AES_256_GCM_SHA384" of an established connection.
std::string TlsDescription(int s);
// Bulk sends: sends are gathered into 16 KiB records and the records of
// several sends leave in one system call, held back at most until 64 KiB, any
// read or wait on s, its Shutdown, or until coalescing is switched off again
// (a Close without Shutdown drops them). Not for paced sends.
void SetTlsCoalescing(int s, bool on);
// The peer's certificate; false when s has none.
bool PeerCertificate(int s, CertificateInfo* info);
// The calling thread's detail text of its last TLS failure.
std::string TlsErrorText();

// Waits as threads::WaitReadable does, but is Ready at once when a TLS socket
// holds received data already decrypted, and is not Ready for TLS records that
// carry no data (session tickets).
threads::Wait WaitReadable(int s, int timeout_ms);

}  // namespace net
