/* A stand-in for an application's own wsock32.dll: the real exports are forwarded to ws2_32
   (wsock32.def), and QuilletMark tells which of the libraries was loaded. */
__declspec(dllexport) const char* __stdcall QuilletMark(void) {
    return MARK;
}
