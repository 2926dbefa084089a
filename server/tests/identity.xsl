<?xml version="1.0" encoding="utf-8"?>
<!-- Hands the page document back unchanged, so that tests see exactly what a style sheet receives. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="utf-8"/>
  <xsl:template match="/">
    <xsl:copy-of select="/"/>
  </xsl:template>
</xsl:stylesheet>
