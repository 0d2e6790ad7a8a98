// Sending files and directory trees to the server: the worker bodies of "-->".
#pragma once

// Worker body: sends the selected rows of the local file list into the remote
// directory, then re-lists the remote side. Ends with EndWorker.
void SendSelectedFiles();
// Sends every file of the local listing (one level of a tree send), the ones
// beyond the view's 2000 rows too; count is the number shown in the progress
// lines. Leaves the busy state and the Abort controls as they are.
void SendListedFiles(int count);
// Worker body: sends the selected local directories with everything below them,
// writes the summary and ends with EndWorker, then shows the idle layout.
void SendTree();
