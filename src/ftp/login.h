// Login and firewall logon.
#pragma once

#include <string_view>

// One attempt: connect (to the firewall when the session uses one), read the
// greeting, do the firewall method and log in. Returns the control socket or -1.
int DoLogin(std::wstring_view host);
// Up to 1 + Retries attempts of DoLogin. Returns the control socket or -1.
int DoConnect(std::wstring_view host);
