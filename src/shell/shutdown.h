// Releasing the process-wide resources after the quit message, in fixed order.
#pragma once

// Clears both file lists, hangs up a dial-up connection, stops the socket
// library, releases the log, unregisters the window classes, deletes the two
// temporary files.
void Shutdown();
