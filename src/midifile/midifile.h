// Standard MIDI File reader and writer: plain functions driven through module-level hooks.
// To read, assign the event hooks you want (clear the ones a previous caller left), then call mfread()
// with Mf_getc assigned, or mfread_memory() with the song's bytes; to write, assign Mf_putc (or turn
// memory output on) and call the mf_put_* operations. Errors reach Mf_report, never an exit.
#ifndef PALIMAR_MIDIFILE_H
#define PALIMAR_MIDIFILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- Reader hooks: all null at start; a null hook is skipped. Byte pointers are valid during the call only.
extern int (*Mf_getc)();  // next input byte 0..255, or -1 at the end of the input
extern void (*Mf_fileheader)(int16_t format, int16_t ntrks, int16_t division);
extern void (*Mf_trackbegin)();
extern void (*Mf_trackfinish)();
extern void (*Mf_deltatime)(uint32_t delta);  // nonzero deltas only, before the event; clicks not yet advanced
extern void (*Mf_noteoff)(int chan, int key, int vel);
extern void (*Mf_noteon)(int chan, int key, int vel);  // velocity 0 stays a note-on
extern void (*Mf_keypress)(int chan, int key, int pressure);
extern void (*Mf_controller)(int chan, int ctrl, int value);
extern void (*Mf_bend)(int chan, int lsb, int msb);
extern void (*Mf_progchange)(int chan, int prog);
extern void (*Mf_chanpress)(int chan, int pressure);
extern void (*Mf_anychannel)(int status, int chan, int data1, int data2);  // status & 0xF0
extern void (*Mf_sysexmsg)(int32_t len, const unsigned char* msg);          // msg[0] is 0xF0
extern void (*Mf_escape)(int32_t len, const unsigned char* msg);            // an 0xF7 packet, without the 0xF7
extern void (*Mf_seqnumber)(int num);
extern void (*Mf_textevent)(int type, int32_t len, const unsigned char* msg);  // not zero-terminated
extern void (*Mf_endoftrack)();
extern void (*Mf_settempo)(uint32_t tempo);  // microseconds per quarter note
extern void (*Mf_smpteoffset)(int hr, int mn, int se, int fr, int ff);
extern void (*Mf_timesignature)(int nn, int dd, int cc, int bb);
extern void (*Mf_keysignature)(int sf, int mi);
extern void (*Mf_seqspecmeta)(int32_t len, const unsigned char* msg);
extern void (*Mf_othermeta)(int type, int32_t len, const unsigned char* msg);
// After every event: the full status byte, the meta type (0 unless status is 0xFF), and the event's data:
// the 1 or 2 data bytes of a channel message, a meta event's data, a sysex message from its 0xF0.
extern void (*Mf_anyevent)(int status, int metatype, const unsigned char* data, int32_t count);
extern void (*Mf_report)(const char* msg);  // every error of reader and writer, once per failure

// ---- Writer hook: writes the low 8 bits of c; returns the byte written, or -1 on failure. Not called
// while memory output is on.
extern int (*Mf_putc)(int c);

// ---- Reader state. Hooks may read Mf_clicks (through mf_get_clicks) and Mf_bytesleft, never change them.
extern uint32_t Mf_clicks;     // time of the event being delivered, in clicks from the start of its track
extern int32_t Mf_bytesleft;   // bytes of the current chunk not yet read
extern int16_t Mf_sysexjoin;   // nonzero: join an unterminated 0xF0 packet with the 0xF7 packets that follow
extern unsigned char* Mf_msgbuf;  // bytes of the last meta or sysex message; owned by the reader
extern int32_t Mf_msglen;
extern int32_t Mf_msgcap;

// ---- Writer state.
extern uint32_t Mf_bytecount;        // bytes written since the current track's header
extern unsigned char Mf_laststatus;  // last status byte written in this track; 0 = none
extern long Mf_trackheaderpos;       // stream position of the current track's "MTrk"
extern int16_t Mf_userunning;        // nonzero: omit a channel status equal to Mf_laststatus
extern int16_t Mf_tomemory;          // nonzero: memory output is on (set by mf_memory_output_on/off)
extern unsigned char* Mf_outbuf;     // the bytes written to memory since memory output was turned on,
extern size_t Mf_outlen;             // Mf_outlen of them; owned by the writer, valid until it writes again
extern size_t Mf_outcap;

extern int16_t Mf_error;  // nonzero once mf_fail has run; cleared at the start of every mfread and by mf_clear_error()

// ---- Reading.
// Reads the whole input. 0 = the input ended at a chunk boundary; nonzero = an error was reported through
// Mf_report and the read abandoned (hooks may have run for the events before it; the caller cleans up).
int mfread();
// The same read from a block of bytes in memory instead of Mf_getc (which it neither needs nor calls):
// no call per byte, and each message's bytes are copied in one piece. Hooks, results and errors are
// those of mfread; the end of the block is the end of the input.
int mfread_memory(const unsigned char* data, size_t size);
inline uint32_t mf_get_clicks() { return Mf_clicks; }  // for hooks: the time of the event they are handling
// Every hook of the reader and the writer back to none, and memory output off: a caller that reads or
// writes starts from here and then installs what it needs, so nothing a previous caller left is called.
void mf_clear_hooks();

// ---- Errors, shared by reader and writer.
// Reports msg and abandons the operation in progress: inside mfread (hooks included) the read unwinds by an
// exception of the module's own, which hooks must let pass, and mfread returns nonzero; outside it, mf_fail
// returns and every writer operation does nothing while Mf_error stays set. Only the first failure is
// reported.
void mf_fail(const char* msg);
void mf_clear_error();

// ---- Writing. Numbers are big-endian; every byte goes through mf_put_byte, and from there to Mf_putc or,
// with memory output on, to the end of the writer's memory block.
int mf_put_byte(int c);  // what Mf_putc returned, or -1 after an error
void mf_put_word(int v);
void mf_put_dword(uint32_t v);
void mf_put_varlen(uint32_t v);
void mf_put_header(int format, int ntracks, int division);
// stream is the one Mf_putc writes to; it must tell and set its position (the track length is filled in
// by seeking back when the track closes, so no track is held in memory). With memory output on, the
// length is filled in inside the block and stream is not used (it may be null).
void mf_open_track(FILE* stream, uint32_t length);
void mf_close_track(uint32_t delta, FILE* stream);
// Events, after their delta time. Each returns count or length, or -1 when not all of it was written.
// status holds the channel; chan serves only a warning on stderr when it is above 15. With Mf_userunning
// set, a status equal to the last one written in the track is left out when the first data byte is
// below 0x80 (a higher one would read back as a status); meta events, sysex events and track boundaries
// end running status.
int32_t mf_put_midi(uint32_t delta, int status, int chan, const unsigned char* data, int32_t count);
int32_t mf_put_meta(uint32_t delta, int type, const unsigned char* data, int32_t length);
int32_t mf_put_sysex(uint32_t delta, const unsigned char* data, int32_t length);  // data[0] is 0xF0
// An 0xF7 packet (an escape, or a sysex continuation) in its standard form: 0xF7, the length, the bytes.
int32_t mf_put_escape(uint32_t delta, const unsigned char* data, int32_t length);
void mf_userunning_on();
void mf_userunning_off();
// Memory output: no call per byte. On, the writer starts an empty block (Mf_outbuf, Mf_outlen) and
// appends every byte to it instead of calling Mf_putc; the caller takes the bytes from there, for
// instance to a file in one write. A block that cannot grow is the error "malloc error!". Off, writing
// goes to Mf_putc again; the block keeps its bytes until memory output is turned on again.
void mf_memory_output_on();
void mf_memory_output_off();

// ---- The reader's message buffer. It lives for the run and is reused by every read; releasing it is only
// for leak checkers and for tests that need a fresh capacity.
void mf_msg_free();
// The same for the writer's memory block.
void mf_out_free();

#endif
