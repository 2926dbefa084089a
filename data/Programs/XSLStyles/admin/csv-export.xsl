<?xml version="1.0" encoding="utf-8"?>
<!--
  CSV export of the results table: a print document of one paragraph per line, whose plain text is the
  file. Fields are separated by ";" (what spreadsheets of Russian locales expect), every field is
  quoted with inner quotes doubled, and a field that a spreadsheet would run as a formula (starting
  with = + - @) gets a leading apostrophe. A protocol comes out as its caption and value lines.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xpd="xpd"
                exclude-result-prefixes="xpd">
  <xsl:include href="report-common.xsl"/>
  <xsl:output method="xml" encoding="utf-8" indent="no"/>

  <xsl:template match="/result-list | /results-list">
    <xpd:body>
      <xsl:call-template name="line"/>
      <xsl:apply-templates select="result"/>
    </xpd:body>
  </xsl:template>

  <xsl:template match="result">
    <xsl:call-template name="line"><xsl:with-param name="result" select="."/></xsl:call-template>
  </xsl:template>

  <!-- One line of fields; each field brings its leading separator, the line drops the first one. -->
  <xsl:template name="line">
    <xsl:param name="result" select="/.."/>
    <xsl:variable name="fields">
      <xsl:call-template name="result-cells"><xsl:with-param name="result" select="$result"/></xsl:call-template>
    </xsl:variable>
    <xpd:par><xsl:value-of select="substring($fields, 2)"/></xpd:par>
  </xsl:template>

  <xsl:template name="result-cell">
    <xsl:param name="key"/>
    <xsl:param name="caption"/>
    <xsl:param name="result"/>
    <xsl:call-template name="field">
      <xsl:with-param name="text">
        <xsl:choose>
          <xsl:when test="$result">
            <xsl:call-template name="result-field">
              <xsl:with-param name="key" select="$key"/>
              <xsl:with-param name="result" select="$result"/>
            </xsl:call-template>
          </xsl:when>
          <xsl:otherwise><xsl:value-of select="$caption"/></xsl:otherwise>
        </xsl:choose>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="/test-report">
    <xpd:body><xsl:apply-templates select="." mode="info-lines"/></xpd:body>
  </xsl:template>

  <xsl:template name="info-line">
    <xsl:param name="caption"/>
    <xsl:param name="text"/>
    <xsl:variable name="fields">
      <xsl:call-template name="field"><xsl:with-param name="text" select="$caption"/></xsl:call-template>
      <xsl:call-template name="field"><xsl:with-param name="text" select="$text"/></xsl:call-template>
    </xsl:variable>
    <xpd:par><xsl:value-of select="substring($fields, 2)"/></xpd:par>
  </xsl:template>

  <!-- The print document collapses runs of blanks and line ends anyway; the field says so itself. -->
  <xsl:template name="field">
    <xsl:param name="text"/>
    <xsl:variable name="value" select="normalize-space($text)"/>
    <xsl:text>;"</xsl:text>
    <xsl:if test="contains('=+-@', substring($value, 1, 1)) and $value != ''">'</xsl:if>
    <xsl:call-template name="double-quotes"><xsl:with-param name="text" select="$value"/></xsl:call-template>
    <xsl:text>"</xsl:text>
  </xsl:template>

  <xsl:template name="double-quotes">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="contains($text, '&quot;')">
        <xsl:value-of select="concat(substring-before($text, '&quot;'), '&quot;&quot;')"/>
        <xsl:call-template name="double-quotes">
          <xsl:with-param name="text" select="substring-after($text, '&quot;')"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

</xsl:stylesheet>
