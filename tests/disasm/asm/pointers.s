; Pointers: one stored in RAM from an immediate, one from split low/high
; ROM tables through a guarded index, a long one with its bank byte, and
; one that is a word of ROM.
.p816
.smart
.include "vectors.inc"
.segment "CODE"
reset:
    sei
    clc
    xce
    rep #$30
    lda #first
    sta $10
    jmp ($0010)
first:
    sep #$20
    ldx $12
    cpx #$0003
    bcs first
    lda lows,x
    sta $14
    lda highs,x
    sta $15
    jmp ($0014)
lows:
    .byte <splitA, <splitB, <splitC
highs:
    .byte >splitA, >splitB, >splitC
splitA:
    lda #<far
    sta $16
    lda #>far
    sta $17
    lda #^far
    sta $18
    jml [$0016]
splitB:
    jmp (inrom)
inrom:
    .addr fromrom
splitC:
    stz $20
    bra splitC
fromrom:
    lda #$07
    sta $21
    bra fromrom
vectors 0, 0, 0, 0
.segment "BANK81"
far:
    lda #$09
    sta $0DBE
    bra far
