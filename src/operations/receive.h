// Receiving files and directory trees from the server: the worker bodies of "<--".
#pragma once

// Worker body: fetches the selected rows of the remote file list into the local
// directory, then re-lists the local side. Ends with EndWorker.
void ReceiveSelectedFiles();
// Fetches every row of the remote file list (one level of a tree receive); count
// is the number shown in the progress lines. Leaves the busy state as it is.
void ReceiveListedFiles(int count);
// Worker body: fetches the selected remote directories with everything below
// them, writes the summary and ends with EndWorker, then shows the idle layout.
void ReceiveTree();
