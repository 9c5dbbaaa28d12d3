; Widths nobody knows: a routine called from reset with 16-bit registers
; and from an IRQ handler that knows none (no WAI tells them), where the
; 8-bit reading would make a BRK.
.p816
.smart
.include "vectors.inc"
.segment "CODE"
reset:
    sei
    clc
    xce
    rep #$30
    jsr shared
forever:
    bra forever
shared:
    lda #$1234
    sta $10
    ldx #$0010
    rts
.a8
.i8
irq:
    jsr shared
.i16
    ldx #$0050
    cpx #$00D8
    bpl irqdone
irqdone:
    rti
vectors 0, 0, 0, irq
