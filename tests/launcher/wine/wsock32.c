/* A stand-in for an application's own wsock32.dll: the real exports are forwarded to ws2_32
   (wsock32.def), and QuilletMark tells which of the libraries was loaded. It keeps the C calling
   convention, so that the 32-bit build exports it under the same plain name as the 64-bit one. */
__declspec(dllexport) const char* QuilletMark(void) {
    return MARK;
}
