#pragma once

namespace tessaly::transcripts {

// Makes the transcript windows reachable through the action registry: the student picker of the
// action RelHistorico and the grade hub's transcript rows. The program calls it once at start.
void RegisterTranscriptWindows();

}  // namespace tessaly::transcripts
